# The word-processor documents: sniffing and text extraction of every kind, the compound-file
# walk, and the RTF reader.
foreach(name document_text_fuzz compound_file_fuzz rtf_reader_fuzz)
  hg_fuzz_target(${name} SOURCES ${CMAKE_CURRENT_LIST_DIR}/documents/${name}.cpp LIBS lanvik32_documents)
endforeach()
# The executable inspector's readers and lists and the dBASE table viewer, with the library's
# texts for the line formats.
foreach(name exe_listing_fuzz dbf_table_fuzz)
  hg_fuzz_target(${name} SOURCES ${CMAKE_CURRENT_LIST_DIR}/documents/${name}.cpp LIBS lanvik32_documents)
  hg_string_table(${name} ../lanvik32/resources/strings/viewer.txt)
endforeach()
# The vector drawings: binary metafiles and WordPerfect graphics interpreted and recorded, and
# PostScript files shown.
foreach(name cgm_player_fuzz eps_preview_fuzz wpg_player_fuzz)
  hg_fuzz_target(${name} SOURCES ${CMAKE_CURRENT_LIST_DIR}/documents/${name}.cpp LIBS lanvik32_documents)
endforeach()
