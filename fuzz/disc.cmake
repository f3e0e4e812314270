# Media files of emulated recorders: each fuzz input is the content of a medium, looked at,
# imported from and shown under the recorder's drive letter.
hg_fuzz_target(disc_media_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/disc/disc_media_fuzz.cpp LIBS platform_disc)
