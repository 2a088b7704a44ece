# wmorv_moc(TARGET [FILE...]): moc for the QObjects among a target's files,
# its own sources when none are named. A header that declares one gets
# moc_NAME.cpp compiled with the target; a .cpp that declares one includes
# "NAME.moc", made from it here.
#
# These rules stand in for the automatic moc, which hands moc every include
# folder of the target: moc then reads Qt's headers behind each file, about
# a second a file on two cores, in every fresh build tree, and writes the
# same output as without them.
function(wmorv_moc target)
  set(files ${ARGN})
  if(NOT files)
    get_target_property(files ${target} SOURCES)
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
  foreach(file ${files})
    if(NOT file MATCHES "\\.(cpp|h)$")
      continue()
    endif()
    get_filename_component(path ${file} ABSOLUTE)
    if(NOT EXISTS ${path})
      continue()
    endif()
    file(STRINGS ${path} qt_lines REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
    if(NOT qt_lines)
      continue()
    endif()
    get_filename_component(name ${file} NAME_WE)
    if(file MATCHES "\\.cpp$")
      set(made ${out}/${name}.moc)
    else()
      set(made ${out}/moc_${name}.cpp)
    endif()
    add_custom_command(OUTPUT ${made}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
      COMMAND Qt6::moc ${path} -o ${made}
      DEPENDS ${path} Qt6::moc
      COMMENT "moc ${file}"
      VERBATIM)
    if(file MATCHES "\\.cpp$")
      set_source_files_properties(${made} PROPERTIES HEADER_FILE_ONLY ON)
    endif()
    target_sources(${target} PRIVATE ${made})
    target_include_directories(${target} PRIVATE ${out})
  endforeach()
endfunction()
