# The warnings, set on each target of the tree rather than for the whole
# build, as the compile options of the target itself: qorv_set_warnings()
# at the end of the top CMakeLists.txt gives them to every library and
# program that the folders below it made, those added later included.
set(QORV_WARNINGS
  -Wall
  -Wextra
  -Wpedantic
  -Wconversion
  -Wsign-conversion
)
# The product's own code, besides: GoogleTest's macros shadow their own
# names in the tests.
set(QORV_PRODUCT_WARNINGS
  -Wshadow
)
if(QORV_WERROR)
  list(APPEND QORV_WARNINGS -Werror)
endif()

# Gives the warnings to the targets made in DIR and in the folders below.
function(qorv_set_warnings_in dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      target_compile_options(${target} PRIVATE ${QORV_WARNINGS})
      if(dir MATCHES "^${CMAKE_SOURCE_DIR}/(platform|qorv|qorv3)(/|$)")
        target_compile_options(${target} PRIVATE ${QORV_PRODUCT_WARNINGS})
      endif()
    endif()
  endforeach()
  get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    qorv_set_warnings_in(${folder})
  endforeach()
endfunction()

function(qorv_set_warnings)
  qorv_set_warnings_in(${CMAKE_SOURCE_DIR})
endfunction()
