# The word-processor documents: sniffing and text extraction of every kind, the compound-file
# walk, and the RTF reader.
foreach(name document_text_fuzz compound_file_fuzz rtf_reader_fuzz)
  hg_fuzz_target(${name} SOURCES ${CMAKE_CURRENT_LIST_DIR}/documents/${name}.cpp LIBS lanvik32_documents)
endforeach()
