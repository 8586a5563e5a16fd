# Keeps the libraries unloadable. g++ gives the static objects of inline functions and templates
# (libstdc++'s std::to_string digits table, std::piecewise_construct, ...) the binding
# STB_GNU_UNIQUE, and the loader never unloads an object that holds such a symbol: a plugin that
# uses the libraries (shared, or linked statically into it) would stay loaded after dlclose.
# -fno-gnu-unique makes them ordinary weak symbols. Safe for these libraries: what g++ marks so
# in them are libstdc++'s constant tables and tags, whose identity nothing relies on (our own
# inline statics are hidden, one copy per library anyway); and the libraries keep no
# thread_local with a destructor, which would pin them too. The tests plugin_tests and
# consumer.static load and unload them and read /proc/self/maps.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-fno-gnu-unique LOC_HAVE_NO_GNU_UNIQUE)  # g++ only; clang emits none

function(loc_set_unloadable target)
  if(LOC_HAVE_NO_GNU_UNIQUE)
    target_compile_options(${target} PRIVATE -fno-gnu-unique)
  endif()
endfunction()
