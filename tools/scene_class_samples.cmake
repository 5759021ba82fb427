# The models, pick triangles and point paths of the scene-class sample scenes, made into the sample data
# after the main sample step (included by the top CMakeLists.txt).
set(KVR_SCENE_CLASS_SAMPLES Hog_0_1 Hog_0_2 Back_1 Back_2 Back_4 Back_6_1 Back_12_1 Back_15 Back_22 Back_27
    Back_34 Back_44)
foreach(scene ${KVR_SCENE_CLASS_SAMPLES})
    add_custom_command(TARGET sample_data POST_BUILD
        COMMAND kvrmodel ${CMAKE_SOURCE_DIR}/data/Data/Models/${scene}.txt
                ${KVR_GAMEDATA_DIR}/Data/Models/${scene}.KVRM
        COMMAND kvrmodel ${CMAKE_SOURCE_DIR}/data/Data/Models/${scene}_triggers.txt
                ${KVR_GAMEDATA_DIR}/Data/Models/${scene}.KVRT)
endforeach()
add_custom_command(TARGET sample_data POST_BUILD
    COMMAND kvrmodel ${CMAKE_SOURCE_DIR}/data/Data/Models/Back_27_points.txt
            ${KVR_GAMEDATA_DIR}/Data/Models/Back_27.KVRP)
