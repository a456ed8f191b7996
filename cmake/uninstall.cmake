# Usage: [DESTDIR=STAGE] cmake -DMANIFEST=BUILD/install_manifest.txt -P uninstall.cmake
# Removes every file that the last `cmake --install` of a build tree wrote,
# as listed in its manifest. The manifest lists the paths under the install
# prefix alone: an install staged with DESTDIR is removed with the same
# DESTDIR. Folders are left in place: they may hold other programs' files.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} is missing (install from this tree first)")
endif()
file(STRINGS "${MANIFEST}" installed)
foreach(file IN LISTS installed)
  set(file "$ENV{DESTDIR}${file}")
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  endif()
endforeach()
