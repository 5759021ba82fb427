# The painted pictures of the sample story's scenes: kvrpaint turns each description under tools/art/ into PNG
# files of the sample data (included by the top CMakeLists.txt, after the sample data step).
add_executable(kvrpaint ${CMAKE_SOURCE_DIR}/tools/paint/kvrpaint.cpp)
file(GLOB KVR_STORY_ART CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/art/*.txt)
foreach(art ${KVR_STORY_ART})
    add_custom_command(TARGET sample_data POST_BUILD COMMAND kvrpaint ${art} ${KVR_GAMEDATA_DIR})
endforeach()
add_dependencies(sample_data kvrpaint)
# The cut-scenes' clips, each made from its painted picture (tools/art/Cutscenes.txt): length, size, rate.
foreach(clip "Rolik1 8 320 180 25" "rolik_01_02 4 256 128 25" "rolik_03_01 5 320 180 25"
        "rolik_03_02 5 320 180 25" "rolik_03_03 20 320 180 10" "WH_rolik_02 3 320 180 25")
    separate_arguments(clip)
    list(GET clip 0 name)
    list(SUBLIST clip 1 4 shape)
    add_custom_command(TARGET sample_data POST_BUILD
        COMMAND kvrmedia video ${KVR_GAMEDATA_DIR}/Data/Roliki/Video/${name}.mkv ${shape}
                ${KVR_GAMEDATA_DIR}/Data/Roliki/Pictures/${name}.png)
endforeach()

# Each description paints, writes every image it names, and paints the same bytes twice; broken descriptions
# fail with their line; every painted texture a model names exists.
foreach(art ${KVR_STORY_ART})
    get_filename_component(stem ${art} NAME_WE)
    add_test(NAME paint_${stem} COMMAND ${CMAKE_COMMAND} -DPAINT=$<TARGET_FILE:kvrpaint> -DART=${art}
             -DOUT=${CMAKE_BINARY_DIR}/paint_check/${stem} -P ${CMAKE_SOURCE_DIR}/tests/paint/PaintTwice.cmake)
endforeach()
add_test(NAME paint_bad_input COMMAND ${CMAKE_COMMAND} -DPAINT=$<TARGET_FILE:kvrpaint>
         -DOUT=${CMAKE_BINARY_DIR}/paint_check/bad -P ${CMAKE_SOURCE_DIR}/tests/paint/PaintBadInput.cmake)
add_test(NAME paint_text_whole COMMAND ${CMAKE_COMMAND} -DPAINT=$<TARGET_FILE:kvrpaint>
         -DOUT=${CMAKE_BINARY_DIR}/paint_check/text -P ${CMAKE_SOURCE_DIR}/tests/paint/PaintTextWhole.cmake)
add_test(NAME paint_textures_named COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}
         -P ${CMAKE_SOURCE_DIR}/tests/paint/PaintedTextures.cmake)
