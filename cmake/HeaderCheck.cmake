# Every header of a library compiled on its own, so that a header that leans on what another
# include happened to bring in fails where it is written. The unity build (QUORVEL_UNITY_BUILD)
# compiles a batch of sources as one, where an earlier source's includes reach the later ones:
# without this check, a header missing an include builds in the tests and fails in a build of one
# source at a time, as any build without unity batches is.
#
# quorvel_check_headers(<library> [HEADERS <files>]), called in the library's folder once it is
# complete, adds the object library quorvel_headers_<library>: one source a header under the
# library's folder (or each header of the list), `#include "<header>"` and nothing else, compiled with the
# library's own flags, include folders and precompiled header (the system headers it precompiles
# count as included, as they are for every source of the library). The target header_check builds
# them all; a test build builds it with everything else, and the test headers_compile_alone
# builds it again so that ctest reports a header broken since the last build.
function(quorvel_check_headers library)
  if(NOT QUORVEL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS")
  if("HEADERS" IN_LIST ARGN)
    set(headers ${arg_HEADERS})
    list(FILTER headers INCLUDE REGEX "\\.h$")
  else()
    get_target_property(source_dir ${library} SOURCE_DIR)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${source_dir}/*.h")
  endif()
  set(check_dir "${CMAKE_BINARY_DIR}/header_check")
  set(sources)
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH relative "${QUORVEL_SOURCE_ROOT}" "${header}")
    set(source "${check_dir}/${relative}.cpp")
    # Written only when its text changes, so that configuring again compiles nothing again.
    file(CONFIGURE OUTPUT "${source}" CONTENT "#include \"${relative}\"\n" @ONLY)
    list(APPEND sources "${source}")
  endforeach()
  if(NOT sources)
    return()
  endif()
  set(check quorvel_headers_${library})
  add_library(${check} OBJECT EXCLUDE_FROM_ALL ${sources})
  # One header a compiler run: never batched, and nothing for moc to do (no source defines a type).
  set_target_properties(${check} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  # The library's own compile flags: what it links (whose headers are system headers here as
  # there), its own include folders, definitions and options.
  foreach(property LINK_LIBRARIES INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
    get_target_property(${property} ${library} ${property})
  endforeach()
  if(LINK_LIBRARIES)
    target_link_libraries(${check} PRIVATE ${LINK_LIBRARIES})
  endif()
  if(INCLUDE_DIRECTORIES)
    target_include_directories(${check} PRIVATE ${INCLUDE_DIRECTORIES})
  endif()
  if(COMPILE_DEFINITIONS)
    target_compile_definitions(${check} PRIVATE ${COMPILE_DEFINITIONS})
  endif()
  if(COMPILE_OPTIONS)
    target_compile_options(${check} PRIVATE ${COMPILE_OPTIONS})
  endif()
  get_target_property(precompiled ${library} PRECOMPILE_HEADERS)
  get_target_property(precompiled_by ${library} PRECOMPILE_HEADERS_REUSE_FROM)
  if(precompiled)
    target_precompile_headers(${check} REUSE_FROM ${library})
  elseif(precompiled_by)
    target_precompile_headers(${check} REUSE_FROM ${precompiled_by})
  endif()
  if(NOT TARGET header_check)
    add_custom_target(header_check ALL)
  endif()
  add_dependencies(header_check ${check})
endfunction()
