# Cross-compiles for 64-bit ARM Linux, Debian's arm64, with Debian's
# crossbuild-essential-arm64 and the arm64 libraries installed beside this
# machine's own (dpkg --add-architecture arm64).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(debian_triplet aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
