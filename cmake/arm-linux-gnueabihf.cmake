# Cross-compiles for 32-bit ARM Linux with hardware floating point, Debian's
# armhf (ARMv7), with Debian's crossbuild-essential-armhf and the armhf
# libraries installed beside this machine's own (dpkg --add-architecture
# armhf).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(debian_triplet arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
