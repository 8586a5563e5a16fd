# Script run by the consumer tests; see ConsumerTest.cmake. MODE is "install", "subdirectory",
# "subdirectory-tool" (embedded, with the tool built for the generated accessors), "static",
# "embedded-install", "debug-release", "external" or "debug-mode-refused".
file(REMOVE_RECURSE ${WORK_DIR})
set(PREFIX ${WORK_DIR}/prefix)

include(${CMAKE_CURRENT_LIST_DIR}/RunSupport.cmake)

function(check_output program)
  run(${program} ${SOURCE_DIR}/locale)
  if(NOT LAST_OUTPUT STREQUAL "Bonjour, consumer\n")
    message(FATAL_ERROR "unexpected output of ${program}: [${LAST_OUTPUT}]")
  endif()
endfunction()

# Builds TARGET (all targets for "all") of the host's build, which must fail: WHY names the
# build in the message, and the build's output must match PATTERN.
function(expect_build_failure target why pattern)
  set(build_target "")
  if(NOT target STREQUAL "all")
    set(build_target --target ${target})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build ${build_target}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${why} was built")
  endif()
  if(NOT "${out}${err}" MATCHES "${pattern}")
    message(FATAL_ERROR "the failed build of ${why} does not say why:\n${out}\n${err}")
  endif()
endfunction()

set(CONFIGURE ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G Ninja
    -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}"
    "-DCMAKE_SHARED_LINKER_FLAGS=${FLAGS}")

# The base file that the build reads, in a copy that the install mode changes.
file(COPY ${SOURCE_DIR}/locale DESTINATION ${WORK_DIR})
set(BASE_FILE ${WORK_DIR}/locale/consumer.properties)

if(MODE STREQUAL "subdirectory-tool")
  run(${CONFIGURE} -DLOC_SOURCE_DIR=${LOC_SOURCE_DIR} -DLOC_BUILD_TOOLS=ON
      -DLOC_CONSUMER_LOCALE=${WORK_DIR}/locale)
  run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
  check_output(${WORK_DIR}/build/consumer_texts)
  return()
endif()

# The library's own configure of its libraries alone, with the options docs/host.md documents.
set(LIBRARY_ONLY -DLOC_BUILD_TESTS=OFF -DLOC_BUILD_BENCH=OFF -DLOC_BUILD_TOOLS=OFF -DLOC_WERROR=OFF)
set(ONLY_ICU -DCMAKE_DISABLE_FIND_PACKAGE_CLI11=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON)

function(expect_needed file want)
  execute_process(COMMAND readelf -d ${file} OUTPUT_VARIABLE dynamic)
  if(want AND NOT dynamic MATCHES "NEEDED.*\\[${want}\\]")
    message(FATAL_ERROR "${file} does not load ${want}:\n${dynamic}")
  elseif(NOT want AND dynamic MATCHES "NEEDED.*\\[lib(localization|kqtypes)")
    message(FATAL_ERROR "${file} loads the libraries although they are static:\n${dynamic}")
  endif()
endfunction()

if(MODE STREQUAL "static")
  # The host builds static (BUILD_SHARED_LIBS off) and names its own program "localization".
  run(${CONFIGURE} -DLOC_SOURCE_DIR=${LOC_SOURCE_DIR} -DBUILD_SHARED_LIBS=OFF
      -DCONSUMER_NAME=localization -DCONSUMER_PLUGIN=ON ${ONLY_ICU})
  run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
  check_output(${WORK_DIR}/build/localization)
  expect_needed(${WORK_DIR}/build/localization "")
  # Linked into a host's shared object, neither the internal library nor Loc is exported from it.
  run(nm -D --defined-only -C ${WORK_DIR}/build/libconsumer_plugin.so)
  if(LAST_OUTPUT MATCHES "(Loc::|TextMap|PropertiesParser|TranslationTable|localization::)")
    message(FATAL_ERROR "the host's shared object exports the library's symbols:\n${LAST_OUTPUT}")
  endif()
  # As a plugin: loaded, run and unloaded; the library's objects in it do not pin it.
  run(${WORK_DIR}/build/plugin_host ${WORK_DIR}/build/libconsumer_plugin.so _Z12ConsumerMainiPPc
      ${SOURCE_DIR}/locale)
  if(NOT LAST_OUTPUT STREQUAL "Bonjour, consumer\n")
    message(FATAL_ERROR "unexpected output of the plugin: [${LAST_OUTPUT}]")
  endif()
  return()
endif()

if(MODE STREQUAL "embedded-install")
  # Shared and embedded, installed with the host (LOC_INSTALL): the installed program runs.
  run(${CONFIGURE} -DLOC_SOURCE_DIR=${LOC_SOURCE_DIR} -DBUILD_SHARED_LIBS=ON -DLOC_INSTALL=ON
      -DCONSUMER_INSTALL=ON -DCMAKE_INSTALL_PREFIX=${PREFIX} -DCMAKE_INSTALL_LIBDIR=lib ${ONLY_ICU})
  run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
  run(${CMAKE_COMMAND} --install ${WORK_DIR}/build)
  file(REMOVE_RECURSE ${WORK_DIR}/build)  # nothing of the build tree is left to run from
  check_output(${PREFIX}/bin/consumer)
  expect_needed(${PREFIX}/bin/consumer liblocalization.so.1)
  foreach(file lib/liblocalization.so lib/libkqtypes.so lib/cmake/localization/localizationConfig.cmake)
    if(NOT EXISTS ${PREFIX}/${file})
      message(FATAL_ERROR "the host's install lacks ${file}")
    endif()
  endforeach()
  return()
endif()

if(MODE STREQUAL "debug-release")
  # Release and then Debug builds of the library and the tool installed into one prefix: the
  # second install leaves the first one's tool alone, and each host build takes the libraries of
  # its kind: a Debug host the Debug build, a Release, RelWithDebInfo or MinSizeRel host the
  # Release build.
  # Two builds of the tool: with the compiler launcher of this build (ccache), when it has one.
  foreach(type Release Debug)
    run(${CMAKE_COMMAND} -S ${LOC_SOURCE_DIR} -B ${WORK_DIR}/library-${type} -G Ninja
        -DCMAKE_BUILD_TYPE=${type} -DCMAKE_INSTALL_LIBDIR=lib ${LIBRARY_ONLY} -DLOC_BUILD_TOOLS=ON
        -DLOC_BUILD_DOCS=OFF -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}")
    run(${CMAKE_COMMAND} --build ${WORK_DIR}/library-${type})
    run(${CMAKE_COMMAND} --install ${WORK_DIR}/library-${type} --prefix ${PREFIX})
  endforeach()
  expect_needed(${PREFIX}/bin/loc liblocalization.so.1)
  expect_needed(${PREFIX}/bin/locd liblocalizationd.so.1)
  run(${PREFIX}/bin/loc --dir ${SOURCE_DIR}/locale --locale fr_FR --db consumer translate greeting x)
  if(NOT LAST_OUTPUT STREQUAL "Bonjour, x\n")
    message(FATAL_ERROR "the installed Release loc: [${LAST_OUTPUT}]")
  endif()
  foreach(type Debug Release RelWithDebInfo MinSizeRel)
    set(postfix "")
    if(type STREQUAL "Debug")
      set(postfix d)
    endif()
    run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/host-${type} -G Ninja
        -DCMAKE_BUILD_TYPE=${type} -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_CXX_COMPILER=${CXX})
    run(${CMAKE_COMMAND} --build ${WORK_DIR}/host-${type})
    check_output(${WORK_DIR}/host-${type}/consumer)
    expect_needed(${WORK_DIR}/host-${type}/consumer liblocalization${postfix}.so.1)
    foreach(file lib/liblocalization${postfix}.so.1 lib/pkgconfig/localization${postfix}.pc)
      if(NOT EXISTS ${PREFIX}/${file})
        message(FATAL_ERROR "the side-by-side install lacks ${file}")
      endif()
    endforeach()
  endforeach()
  return()
endif()

if(MODE STREQUAL "external")
  # Without the documented options, a missing package names the option that leaves it out.
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${LOC_SOURCE_DIR} -B ${WORK_DIR}/refused -G Ninja ${ONLY_ICU}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0 OR NOT err MATCHES "-DLOC_BUILD_(TESTS|TOOLS|BENCH)=OFF")
    message(FATAL_ERROR "a configure without CLI11, GoogleTest and Google Benchmark names no LOC_BUILD_* option (${rc}):\n${err}")
  endif()
  # ExternalProject with the documented options, on a machine with ICU alone.
  string(REPLACE ";" " " options "${LIBRARY_ONLY};${ONLY_ICU}")
  file(MAKE_DIRECTORY ${WORK_DIR}/super)
  file(WRITE ${WORK_DIR}/super/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(super NONE)
include(ExternalProject)
ExternalProject_Add(localization SOURCE_DIR ${LOC_SOURCE_DIR}
  CMAKE_ARGS ${options} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_INSTALL_PREFIX=${PREFIX} -DCMAKE_BUILD_TYPE=Release)
")
  run(${CMAKE_COMMAND} -S ${WORK_DIR}/super -B ${WORK_DIR}/super-build -G Ninja)
  run(${CMAKE_COMMAND} --build ${WORK_DIR}/super-build)
  run(${CONFIGURE} -DCMAKE_PREFIX_PATH=${PREFIX})
  run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
  check_output(${WORK_DIR}/build/consumer)
  return()
endif()

if(MODE STREQUAL "subdirectory")
  # A package that the embedded library asked for, even as an option, fails the configure.
  run(${CONFIGURE} -DLOC_SOURCE_DIR=${LOC_SOURCE_DIR}
      -DCMAKE_DISABLE_FIND_PACKAGE_CLI11=ON
      -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
      -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
      -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON)
  run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
  check_output(${WORK_DIR}/build/consumer)
  # Nothing of the library is installed when the host did not ask for it.
  run(${CMAKE_COMMAND} --install ${WORK_DIR}/build --prefix ${PREFIX})
  file(GLOB_RECURSE installed LIST_DIRECTORIES false ${PREFIX}/*)
  if(installed)
    message(FATAL_ERROR "the embedded library installed files: ${installed}")
  endif()
  return()
endif()

if(MODE STREQUAL "debug-mode-refused")
  # A host compiled in libstdc++'s debug mode would read the containers of the interface in
  # another layout: the installed headers refuse it at compile time, naming the define; the same
  # host with _GLIBCXX_ASSERTIONS alone builds and runs.
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
  execute_process(COMMAND ${CONFIGURE} -DCMAKE_PREFIX_PATH=${PREFIX}
      "-DCMAKE_CXX_FLAGS=${FLAGS} -D_GLIBCXX_DEBUG" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the configure failed (${rc}):\n${out}\n${err}")
  endif()
  expect_build_failure(consumer "a host compiled with -D_GLIBCXX_DEBUG"
    "#error \"kqtypes and localization are built without the debug mode of libstdc\\+\\+[^\"]*compile this program without -D_GLIBCXX_DEBUG")
  file(REMOVE_RECURSE ${WORK_DIR}/build)
  run(${CONFIGURE} -DCMAKE_PREFIX_PATH=${PREFIX} "-DCMAKE_CXX_FLAGS=${FLAGS} -D_GLIBCXX_ASSERTIONS")
  run(${CMAKE_COMMAND} --build ${WORK_DIR}/build --target consumer)
  check_output(${WORK_DIR}/build/consumer)
  return()
endif()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
run(${CONFIGURE} -DCMAKE_PREFIX_PATH=${PREFIX} -DLOC_CONSUMER_LOCALE=${WORK_DIR}/locale)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
check_output(${WORK_DIR}/build/consumer)
check_output(${WORK_DIR}/build/consumer_texts)

# The header follows the base file: without the key that texts.cpp uses, the build fails naming
# it; with the key back, it builds again.
file(WRITE ${BASE_FILE} "farewell=Goodbye\n")
expect_build_failure(all "the host, after greeting left consumer.properties," "greeting")
file(WRITE ${BASE_FILE} "greeting=Hello again, {0}\nfarewell=Goodbye\n")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
check_output(${WORK_DIR}/build/consumer_texts)

# The pkg-config file names the installed libraries and headers; the host adds icu-uc for its
# own calls of ICU.
# A Debug build installs localizationd.pc, naming the libraries with the postfix d.
file(GLOB_RECURSE PC_FILE ${PREFIX}/*/localization.pc ${PREFIX}/*/localizationd.pc)
get_filename_component(PC_DIR "${PC_FILE}" DIRECTORY)
get_filename_component(PC_MODULE "${PC_FILE}" NAME_WE)
set(ENV{PKG_CONFIG_PATH} ${PC_DIR})
run(pkg-config --libs ${PC_MODULE})
if(NOT LAST_OUTPUT MATCHES "-llocalization")
  message(FATAL_ERROR "unexpected pkg-config libs: [${LAST_OUTPUT}]")
endif()
run(pkg-config --cflags ${PC_MODULE})
string(REGEX REPLACE "^-I([^ \n]*).*" "\\1" INCLUDE_DIR "${LAST_OUTPUT}")
if(NOT EXISTS "${INCLUDE_DIR}/localization/Loc.h" OR NOT EXISTS "${INCLUDE_DIR}/kqtypes/kqtypes.h")
  message(FATAL_ERROR "pkg-config names no installed headers: [${LAST_OUTPUT}]")
endif()
run(pkg-config --variable=libdir ${PC_MODULE})
string(STRIP "${LAST_OUTPUT}" LIBDIR)
run(pkg-config --cflags --libs ${PC_MODULE} icu-uc)
string(STRIP "${LAST_OUTPUT}" PC_FLAGS)
separate_arguments(PC_FLAGS UNIX_COMMAND "${PC_FLAGS}")
separate_arguments(EXTRA UNIX_COMMAND "${FLAGS}")
run(${CXX} -std=c++17 ${EXTRA} ${SOURCE_DIR}/main.cpp -o ${WORK_DIR}/consumer-pkg-config
    ${PC_FLAGS} -Wl,-rpath,${LIBDIR})
check_output(${WORK_DIR}/consumer-pkg-config)

# Installed under a prefix with a blank, the pkg-config file escapes it, so that a host's make
# (or a shell's eval) takes each path of pkg-config's answer as one word.
set(BLANK_PREFIX "${WORK_DIR}/prefix with blank")
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${BLANK_PREFIX})
file(GLOB_RECURSE BLANK_PC "${BLANK_PREFIX}/*/${PC_MODULE}.pc")
get_filename_component(BLANK_PC_DIR "${BLANK_PC}" DIRECTORY)
get_filename_component(BLANK_LIBDIR "${BLANK_PC_DIR}" DIRECTORY)
set(ENV{PKG_CONFIG_PATH} "${BLANK_PC_DIR}")
set(ENV{LOC_FLAGS} "${FLAGS}")
file(WRITE ${WORK_DIR}/pkg-config-build.sh [=[
# The build of a Makefile's recipe: the shell reads pkg-config's answer, escapes and all.
set -e
eval "\"$1\" -std=c++17 $LOC_FLAGS \"$2\" -o \"$3\" $(pkg-config --cflags --libs "$4" icu-uc) -Wl,-rpath,\"$5\""
]=])
run(sh ${WORK_DIR}/pkg-config-build.sh ${CXX} ${SOURCE_DIR}/main.cpp ${WORK_DIR}/consumer-blank
    ${PC_MODULE} ${BLANK_LIBDIR})
check_output(${WORK_DIR}/consumer-blank)
