# Usage: cmake -DMANIFEST=BUILD/install_manifest.txt -P uninstall.cmake
# Removes every file that the last `cmake --install` of a build tree wrote,
# as listed in its manifest. Folders are left in place: they may hold other
# programs' files.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} is missing (install from this tree first)")
endif()
file(STRINGS "${MANIFEST}" installed)
foreach(file IN LISTS installed)
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  endif()
endforeach()
