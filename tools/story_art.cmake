# The painted pictures of the sample story's scenes: kvrpaint turns each description under tools/art/ into PNG
# files of the sample data (included by the top CMakeLists.txt, after the sample data step).
add_executable(kvrpaint ${CMAKE_SOURCE_DIR}/tools/paint/kvrpaint.cpp)
file(GLOB KVR_STORY_ART CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/art/*.txt)
foreach(art ${KVR_STORY_ART})
    add_custom_command(TARGET sample_data POST_BUILD COMMAND kvrpaint ${art} ${KVR_GAMEDATA_DIR})
endforeach()
add_dependencies(sample_data kvrpaint)
