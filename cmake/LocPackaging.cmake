# The Debian packages are made by dpkg-buildpackage and debhelper from packaging/debian/ (see
# scripts/package.sh): debhelper gives the -dbgsym packages, the symbols files checked against
# the libraries, Multi-Arch, Debian's build flags as they come and the ldconfig trigger, which

# files that depend on settings: debian/control (maintainer, homepage) and debian/changelog
# (version, date), written to <build>/debian/ beside copies of the rest of packaging/debian/.
# In-house defaults: the team's address and the project's page (lintian accepts only hosts under
# a delegated top-level domain, so no private .internal or .lan name will do); a build for another
# owner sets both, e.g. scripts/package.sh -D LOC_DEB_MAINTAINER="Name <address>".
set(LOC_DEB_MAINTAINER "Localization Maintainers <localization@kq.software>"
    CACHE STRING "Maintainer named in the Debian packages (Name <address>)")
set(LOC_DEB_HOMEPAGE "https://kq.software/localization"
    CACHE STRING "Homepage field of the Debian packages")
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
