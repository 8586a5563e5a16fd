# The Debian packages are made by dpkg-buildpackage and debhelper from packaging/debian/ (see
# scripts/package.sh): debhelper gives the -dbgsym packages, the symbols files checked against
# the libraries, Multi-Arch, Debian's build flags as they come and the ldconfig trigger. Here, the
# files that depend on settings: debian/control (maintainer, homepage) and debian/changelog
# (version, date), written to <build>/debian/ beside copies of the rest of packaging/debian/.
# Choice: no invented defaults: the maintainer given, else the packager; a Homepage only if given.
# The packager is Debian's DEBFULLNAME and DEBEMAIL, else the checkout's git user: package.sh
# fills it in, and refuses to build without one.
set(LOC_DEB_MAINTAINER "" CACHE STRING "Maintainer named in the Debian packages (Name <address>)")
set(LOC_DEB_HOMEPAGE "" CACHE STRING "Homepage field of the Debian packages (none when empty)")
set(LOC_DEB_HOMEPAGE_FIELD "")
if(LOC_DEB_HOMEPAGE)
  set(LOC_DEB_HOMEPAGE_FIELD "Homepage: ${LOC_DEB_HOMEPAGE}\n")
endif()
# The runtime packages are named after the SONAMEs they hold, which carry the major version.
set(LOC_DEB_MAJOR ${PROJECT_VERSION_MAJOR})

# The changelog's date is that of SOURCE_DATE_EPOCH when it is set (scripts/package.sh sets it
# to the last commit's), so that a rebuild of one commit gives the same packages.
string(TIMESTAMP LOC_DEB_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(LOC_DEB_SOURCE ${PROJECT_SOURCE_DIR}/packaging/debian)
file(GLOB_RECURSE LOC_DEB_FILES RELATIVE ${LOC_DEB_SOURCE} CONFIGURE_DEPENDS ${LOC_DEB_SOURCE}/*)
foreach(file IN LISTS LOC_DEB_FILES)
  string(REPLACE "@LOC_DEB_MAJOR@" "${LOC_DEB_MAJOR}" target "${file}")
  if(file MATCHES "\\.in$")
    string(REGEX REPLACE "\\.in$" "" target "${target}")
    configure_file(${LOC_DEB_SOURCE}/${file} ${PROJECT_BINARY_DIR}/debian/${target} @ONLY)
  else()
    configure_file(${LOC_DEB_SOURCE}/${file} ${PROJECT_BINARY_DIR}/debian/${target} COPYONLY)
  endif()
endforeach()
