# Every test that is a script: the layer and format checks, the packaging
# and README checks, and the programs end to end (most in tmux at 80x25).
# Each names its script from the source root and gives the programs by
# their paths in this build.
set(qorv_path $<TARGET_FILE:qorv>)
set(qorv3_path $<TARGET_FILE:qorv3>)

# Every include runs down the layers, and the layer test catches one that
# does not.
qorv_script(layers tests/layers_test.sh ${CMAKE_SOURCE_DIR})
qorv_script(layers_self_test tests/layers_self_test.sh ${CMAKE_SOURCE_DIR})
# The C++ and CMake files are formatted as the tree's rules say.
qorv_script(format scripts/format-check.sh --check)

qorv_script(packaging tests/packaging/package_test.sh ${CMAKE_BINARY_DIR}
  PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
# The README's screens are the programs' own.
qorv_script(readme_captures scripts/readme-captures.sh --check $<TARGET_FILE_DIR:qorv>
  PROPERTIES TIMEOUT 180)
# The scripts it names start by their paths.
qorv_script(readme_scripts tests/packaging/readme_scripts_test.sh ${CMAKE_SOURCE_DIR})

# qorv end to end.
qorv_script(qorv_e2e tests/terminal/qorv_e2e.sh ${qorv_path} PROPERTIES TIMEOUT 120)
qorv_script(qorv_transfer_e2e tests/terminal/transfer_e2e.sh ${qorv_path} PROPERTIES TIMEOUT 120)
qorv_script(qorv_bufops_e2e tests/terminal/qorv_bufops_e2e.sh ${qorv_path} PROPERTIES TIMEOUT 120)
qorv_script(qorv_pages_e2e tests/terminal/qorv_pages_e2e.sh ${qorv_path} PROPERTIES TIMEOUT 120)
qorv_script(qorv_values_difference_e2e tests/terminal/values_difference_e2e.sh ${qorv_path}
  PROPERTIES TIMEOUT 120)
qorv_script(find_e2e tests/terminal/find_e2e.sh ${qorv_path} PROPERTIES TIMEOUT 240)

# qorv3 end to end, and on a key script with its screen to a file: the
# golden bytes; random key scripts.
qorv_script(qorv3_e2e tests/terminal/qorv3_e2e.sh ${qorv3_path} PROPERTIES TIMEOUT 120)
qorv_script(qorv3_piped_script tests/terminal/piped_script_e2e.sh ${qorv3_path}
  PROPERTIES TIMEOUT 60)
qorv_script(qorv3_random_scripts tests/terminal/random_scripts.sh ${qorv3_path}
  PROPERTIES TIMEOUT 300)

# The front end on its own, through its probe program.
qorv_script(front_end_e2e tests/terminal/front_end_e2e.sh $<TARGET_FILE:front_end_probe>
  PROPERTIES TIMEOUT 120)

# Both programs: every way out leaves the terminal as it was; job control
# and a terminal that goes away.
foreach(program qorv qorv3)
  if(program STREQUAL qorv)
    set(ready "SEG: 0x....")
  else()
    set(ready "COMMAND?")
  endif()
  qorv_script(${program}_exit_paths_e2e tests/terminal/exit_paths_e2e.sh ${${program}_path}
    "${ready}" PROPERTIES TIMEOUT 120)
  qorv_script(${program}_job_control_e2e tests/terminal/job_control_e2e.sh ${${program}_path}
    "${ready}" PROPERTIES TIMEOUT 120)
endforeach()

# Both programs: the journal of writes; other sizes and the C locale; the
# host process (help, closed descriptors, TERM=dumb, failing output); real
# data; a command cut off in its middle.
qorv_script(journal_e2e tests/terminal/journal_e2e.sh ${qorv_path} ${qorv3_path}
  PROPERTIES TIMEOUT 60)
qorv_script(sizes_e2e tests/terminal/sizes_e2e.sh ${qorv_path} ${qorv3_path} PROPERTIES TIMEOUT 120)
qorv_script(host_process_e2e tests/terminal/host_process_e2e.sh ${qorv_path} ${qorv3_path}
  PROPERTIES TIMEOUT 120)
qorv_script(real_data_e2e tests/terminal/real_data_e2e.sh ${qorv_path} ${qorv3_path}
  PROPERTIES TIMEOUT 120)
qorv_script(drive_windows_e2e tests/terminal/drive_windows_e2e.sh ${qorv_path} ${qorv3_path}
  PROPERTIES TIMEOUT 120)
# An ending signal during the wait for the journal's lock, on the real binary.
qorv_script(journal_signal_e2e tests/platform/journal_signal_e2e.sh ${qorv3_path}
  PROPERTIES TIMEOUT 60)
qorv_script(midcommand_e2e tests/terminal/midcommand_e2e.sh ${qorv_path} ${qorv3_path}
  PROPERTIES TIMEOUT 300)
