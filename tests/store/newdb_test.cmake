# Runs quillmate-newdb twice in an empty folder: the first run creates data.mdb (in WAL
# mode), the second must fail and leave the file as it was.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${TOOL} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc1)
if(NOT rc1 EQUAL 0 OR NOT EXISTS ${WORK}/data.mdb)
  message(FATAL_ERROR "first run failed: ${rc1}")
endif()
# A new file is in write-ahead-log mode: header bytes 18 and 19 are 2.
file(READ ${WORK}/data.mdb versions OFFSET 18 LIMIT 2 HEX)
if(NOT versions STREQUAL "0202")
  message(FATAL_ERROR "the new file is not in WAL mode: ${versions}")
endif()
file(SHA256 ${WORK}/data.mdb before)
execute_process(COMMAND ${TOOL} data.mdb WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc2
  ERROR_VARIABLE err)
file(SHA256 ${WORK}/data.mdb after)
if(rc2 EQUAL 0 OR NOT err MATCHES "already exists" OR NOT before STREQUAL after)
  message(FATAL_ERROR "second run did not refuse: rc=${rc2} ${err}")
endif()
file(REMOVE_RECURSE ${WORK})
