# Installs the application entry (fw_entry_source, written in the build folder fw_entry_build first) with Exec naming the installed program by its full path
# (fw_bindir under the prefix): KWin offers its fake input only to the executable an entry's Exec names, and
# never searches the PATH for it. A path the entry must quote is quoted and escaped as its rules say.
set(fw_program "${CMAKE_INSTALL_PREFIX}/${fw_bindir}/fernwright")
if(fw_program MATCHES "[^A-Za-z0-9/._+-]")
    string(REGEX REPLACE "([\\\\\"`$])" "\\\\\\1" fw_program "${fw_program}")
    string(REPLACE "\\" "\\\\" fw_program "${fw_program}")
    set(fw_program "\"${fw_program}\"")
endif()
string(REPLACE "%" "%%" fw_program "${fw_program}")
file(READ "${fw_entry_source}" fw_entry)
string(REPLACE "\nExec=fernwright " "\nExec=${fw_program} " fw_entry "${fw_entry}")
set(fw_entry_file "${fw_entry_build}/fernwright.desktop")
file(WRITE "${fw_entry_file}" "${fw_entry}")
file(INSTALL "${fw_entry_file}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${fw_datadir}/applications")
