# wmorv_translations(TARGET NAME): the library's Romanian texts,
# translations/NAME_ro.ts beside its CMakeLists.txt, compiled by lrelease and
# kept in the library as the resource :/i18n/NAME_ro.qm, which
# ui::installTranslations loads by NAME.
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)
function(wmorv_translations target name)
  qt_add_lrelease(${target}
    TS_FILES translations/${name}_ro.ts
    QM_FILES_OUTPUT_VARIABLE qm_files)
  qt_add_resources(${target} "${name}_translations"
    PREFIX "/i18n"
    BASE "${CMAKE_CURRENT_BINARY_DIR}"
    FILES ${qm_files})
endfunction()
