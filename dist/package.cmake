# The Debian package of an install: `cpack -G DEB` in a build directory.
set(GLYPHARY_MAINTAINER "Glyphary developers <glyphary@users.noreply.github.com>"
    CACHE STRING "The Debian package's maintainer, as NAME <ADDRESS>")
set(CPACK_PACKAGE_NAME glyphary)
set(CPACK_PACKAGE_VENDOR "Glyphary")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven file manager for HP 100LX/200LX icon files")
set(CPACK_PACKAGE_DESCRIPTION "\
Glyphary browses, previews, copies, renames and edits the 44 x 32 monochrome
icon files (.ICN) of the HP 100LX and 200LX palmtops, on a virtual palmtop in
a desktop window or headless from a key script.

glyphary-icn converts icon files to and from PNG and netpbm pictures, checks
them, shows them in the terminal, lays them out on a contact sheet and
thumbnails them for desktop file managers.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GLYPHARY_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# cpack's own dpkg-shlibdeps step would also add ldconfig calls for the
# private window module; the staging script finds the dependencies instead,
# and compresses the man pages.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_staging.cmake)
include(CPack)
