# Each broken description must stop the painter with exit code 1 and an error naming its line; a good line
# before it must not hide the fault.
#   cmake -DPAINT=kvrpaint -DOUT=folder -P PaintBadInput.cmake
set(cases
    "vgrad 0 0 4 4 FF0000 0000FF|line 1: vgrad outside an image"
    "image a.png 8 8\nvgrad 0 0 4|line 2: vgrad: bad arguments"
    "image a.png 8 8\ndisc 1 1 2 2 GG0000|line 2: disc: bad arguments"
    "image a.png 8 8\ndisc 1 1 2 2 1FF000000|line 2: disc: bad arguments"
    "image a.png 8 8\npoly FF0000 00FF00 1 1 2 2|line 2: poly: bad arguments"
    "image a.png 8 8\npoly FF0000 00FF00 1 1 2 2 3|line 2: poly: bad arguments"
    "image a.png 8 8\nboards 4 202020|line 2: boards before a room"
    "image a.png 8 8\nblob 1 2|line 2: unknown statement blob"
    "image a.png 8 8\ntext 4 1 2 FFFFFF|line 2: text: bad arguments"
    "image a.png 8 8\ntext 4 1 0 FFFFFF OK|line 2: text: bad arguments"
    "image a.png 0 8|line 1: image PATH WIDTH HEIGHT"
    "image a.png 8 5000|line 1: image PATH WIDTH HEIGHT"
    "# a comment\n\nimage a.png 8 8\nshadow 4 4 2 2|line 4: shadow: bad arguments")
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(i 0)
foreach(case ${cases})
    string(REPLACE "|" ";" pair "${case}")
    list(GET pair 0 text)
    list(GET pair 1 expected)
    string(REPLACE "\\n" "\n" text "${text}")
    math(EXPR i "${i} + 1")
    file(WRITE ${OUT}/bad${i}.txt "${text}\n")
    execute_process(COMMAND ${PAINT} ${OUT}/bad${i}.txt ${OUT}/out${i} RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 1)
        message(SEND_ERROR "case ${i} (${expected}): exit ${rc}, expected 1")
    endif()
    string(FIND "${err}" "${expected}" at)
    if(at EQUAL -1)
        message(SEND_ERROR "case ${i}: error \"${err}\" lacks \"${expected}\"")
    endif()
endforeach()
