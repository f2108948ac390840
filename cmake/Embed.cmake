# tessaril_embed(<target> <file>...): compiles the files into <target> as
# embedded resources, found at run time by their path from the source tree's
# root (gui::FindResource("assets/logo.png")), so two files of one name in
# different folders stay apart.
function(tessaril_embed target)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  set(inputs)
  foreach(file IN LISTS ARGN)
    get_filename_component(absolute ${file} ABSOLUTE)
    file(RELATIVE_PATH key ${PROJECT_SOURCE_DIR} ${absolute})
    if(key MATCHES "^\\.\\./")
      message(FATAL_ERROR "tessaril_embed: ${file} is outside the source tree")
    endif()
    list(APPEND inputs ${absolute})
  endforeach()
  list(REMOVE_DUPLICATES inputs)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -DROOT=${PROJECT_SOURCE_DIR} "-DINPUTS=${inputs}" -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFiles.cmake
    DEPENDS ${inputs} ${PROJECT_SOURCE_DIR}/cmake/EmbedFiles.cmake
    COMMENT "Embedding resources for ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
