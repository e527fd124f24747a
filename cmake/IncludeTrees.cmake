# Include folders that hold only what a library may include. A library's sources write includes
# from the repository root ("CoreZarnKit/net/ServiceCall.h", "Quorvel/foundation/ui/QuickUi.h"); the root
# itself would let any source include anything. Instead each library gets a tree in the build
# folder, <build>/include/<name>/, holding just the headers of the folders its tier allows, so an
# include of anything else does not compile, whichever form it takes (quoted or angle brackets, the
# repository path or a folder on another library's path). The tree's folders are folders of its
# own and only its headers are links: a ".." in an include climbs the tree, where a link to a
# source folder would climb the source tree ("Quorvel/features/files/../player/X.h" would reach
# the player). Made afresh at every configure run, and again when a header comes or goes.
set(QUORVEL_INCLUDE_TREES "${CMAKE_BINARY_DIR}/include")

# quorvel_include_tree(<name> <folder>...): <build>/include/<name>/<folder>/.../<header>.h links to
# each header under the source folder <folder> (relative to the repository root), for each folder
# given.
function(quorvel_include_tree name)
  set(tree "${QUORVEL_INCLUDE_TREES}/${name}")
  file(REMOVE_RECURSE "${tree}")
  foreach(folder IN LISTS ARGN)
    if(NOT IS_DIRECTORY "${QUORVEL_SOURCE_ROOT}/${folder}")
      message(FATAL_ERROR "quorvel_include_tree(${name}): ${folder} is no folder of the repository")
    endif()
    file(GLOB_RECURSE headers RELATIVE "${QUORVEL_SOURCE_ROOT}" CONFIGURE_DEPENDS "${QUORVEL_SOURCE_ROOT}/${folder}/*.h")
    file(MAKE_DIRECTORY "${tree}/${folder}")
    foreach(header IN LISTS headers)
      get_filename_component(parent "${header}" DIRECTORY)
      file(MAKE_DIRECTORY "${tree}/${parent}")
      file(CREATE_LINK "${QUORVEL_SOURCE_ROOT}/${header}" "${tree}/${header}" SYMBOLIC)
    endforeach()
  endforeach()
endfunction()

# The modules below the program see one another (tests/layout/check_includes.py keeps their
# order) and nothing of the program.
quorvel_include_tree(below platform eczarn ffcore CoreZarnKit)
