# Shared by the toolchain files for Debian's other architectures: Debian's
# cross compilers for the GNU triplet the including file sets
# (debian_triplet), with the target's libraries where multiarch installs
# them, /usr/lib/TRIPLET, beside this machine's own.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${debian_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${debian_triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${debian_triplet})

# FindGLUT asks pkg-config first, and this machine's pkg-config would name
# this machine's freeglut: it is pointed at the target's .pc files alone.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${debian_triplet}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
