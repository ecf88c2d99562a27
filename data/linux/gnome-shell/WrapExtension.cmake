# Wraps the channel into one GNOME generation's extension: cmake -DFORM=43|45 -DUUID=... -DSOURCE_DIR=...
# -DOUTPUT_DIR=... -P WrapExtension.cmake
file(READ ${SOURCE_DIR}/channel.js channel)
file(READ ${SOURCE_DIR}/extension-${FORM}.js wrapper)
string(REPLACE "// @CHANNEL@\n" "${channel}" extension "${wrapper}")
file(WRITE ${OUTPUT_DIR}/extension.js "${extension}")
set(FW_EXTENSION_UUID ${UUID})
if(FORM STREQUAL "43")
    set(FW_SHELL_VERSIONS [["43", "44"]])
else()
    set(FW_SHELL_VERSIONS [["45", "46", "47", "48"]])
endif()
configure_file(${SOURCE_DIR}/metadata.json.in ${OUTPUT_DIR}/metadata.json @ONLY)
