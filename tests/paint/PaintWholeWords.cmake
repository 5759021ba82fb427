# A word in the pixel font is painted whole: its last letter painted again alone, in the same opaque colour at
# the same place, changes no byte. Eight letters of the font's largest glyph make the most quads.
#   cmake -DPAINT=kvrpaint -DOUT=folder -P PaintWholeWords.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
# "XXXXXXXX" centred on 100 starts at 72 (7 pixels a letter); its last X starts at 121, so alone it is centred
# on 124.5.
file(WRITE ${OUT}/word.txt "image w.png 200 20\ntext 100 2 1 FFFFFF XXXXXXXX\n")
file(WRITE ${OUT}/again.txt "image w.png 200 20\ntext 100 2 1 FFFFFF XXXXXXXX\ntext 124.5 2 1 FFFFFF X\n")
file(WRITE ${OUT}/blank.txt "image w.png 200 20\n")
foreach(run word again blank)
    execute_process(COMMAND ${PAINT} ${OUT}/${run}.txt ${OUT}/${run} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0 OR NOT EXISTS ${OUT}/${run}/w.png)
        message(FATAL_ERROR "${run}: exit ${rc}, no picture")
    endif()
    file(SHA256 ${OUT}/${run}/w.png ${run})
endforeach()
if(word STREQUAL blank)
    message(FATAL_ERROR "the word painted nothing")
endif()
if(NOT word STREQUAL again)
    message(FATAL_ERROR "the word lost letters: its last one painted again changes the picture")
endif()
