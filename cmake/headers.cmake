# qorv_headers(TARGET FOLDER [ONLY name...] [EXCEPT name...]): the headers
# TARGET offers are FOLDER's *.hpp (only the named ones, or all but them),
# and they are all it puts on the include path, for itself and for what
# links it. Each target's headers are links in a folder of its own in the
# build tree, so that a file sees only the headers of its own library and
# of the libraries it links: an include that runs up a layer does not
# compile. Includes keep their paths from the source root
# ("platform/pc.hpp").
function(qorv_headers target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "ONLY;EXCEPT")
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root}/${folder})
  file(MAKE_DIRECTORY ${root}/${folder})
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/${folder}
       ${CMAKE_SOURCE_DIR}/${folder}/*.hpp)
  foreach(name IN LISTS headers)
    if(arg_ONLY AND NOT name IN_LIST arg_ONLY)
      continue()
    endif()
    if(name IN_LIST arg_EXCEPT)
      continue()
    endif()
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder}/${name} ${root}/${folder}/${name} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
