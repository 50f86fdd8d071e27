# Run by cpack on the package's staging tree before it makes the package
# (CPACK_PRE_BUILD_SCRIPTS): compresses the man pages as Debian installs
# them (gzip -9n), and gives the package the dependencies dpkg-shlibdeps
# finds for the programs and the window module.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

file(GLOB pages "${root}/share/man/man*/*.[1-9]")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf "${page}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

file(GLOB binaries "${root}/bin/*" "${root}/lib/glyphary/*.so")
# dpkg-shlibdeps wants a debian/control in the folder it runs in.
set(scratch "${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps")
file(WRITE "${scratch}/debian/control" "")
execute_process(COMMAND dpkg-shlibdeps --ignore-missing-info -O ${binaries}
                WORKING_DIRECTORY "${scratch}"
                RESULT_VARIABLE status
                OUTPUT_VARIABLE substitution
                ERROR_VARIABLE complaints)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-shlibdeps failed: ${complaints}")
endif()
string(REGEX REPLACE "^shlibs:Depends=([^\n]*).*" "\\1" CPACK_DEBIAN_PACKAGE_DEPENDS "${substitution}")
