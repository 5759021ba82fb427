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
# The ghost faces' keyframes, one file per face.
foreach(face 01 02 03 04 05 06 07 08 09 10 11 12 13)
    add_custom_command(TARGET sample_data POST_BUILD
        COMMAND kvranim keys ${CMAKE_SOURCE_DIR}/data/Data/Anim/ghost_face_${face}.txt
                ${KVR_GAMEDATA_DIR}/Data/Anim/ghost_face_${face}.xml)
endforeach()

# The second half: each scene's models and pick triangles, the angel statue the statue scenes share, the
# paths of the spline movers and the keyframes of the leaves, heads and feathers.
set(KVR_SCENE_CLASS_SAMPLES_B Back_Angel Back_3 Back_3_1 Back_5 Back_6 Back_7 Back_16)
foreach(scene ${KVR_SCENE_CLASS_SAMPLES_B})
    add_custom_command(TARGET sample_data POST_BUILD
        COMMAND kvrmodel ${CMAKE_SOURCE_DIR}/data/Data/Models/${scene}.txt
                ${KVR_GAMEDATA_DIR}/Data/Models/${scene}.KVRM
        COMMAND kvrmodel ${CMAKE_SOURCE_DIR}/data/Data/Models/${scene}_triggers.txt
                ${KVR_GAMEDATA_DIR}/Data/Models/${scene}.KVRT)
endforeach()
add_custom_command(TARGET sample_data POST_BUILD
    COMMAND kvrmodel ${CMAKE_SOURCE_DIR}/data/Data/Models/Back_2_2.txt ${KVR_GAMEDATA_DIR}/Data/Models/Back_2_2.KVRM)
foreach(scene Back_2_2 Back_3 Back_3_1)
    add_custom_command(TARGET sample_data POST_BUILD
        COMMAND kvrmodel ${CMAKE_SOURCE_DIR}/data/Data/Models/${scene}_points.txt
                ${KVR_GAMEDATA_DIR}/Data/Models/${scene}.KVRP)
endforeach()
foreach(anim leaf_fall angel_head angel_feather altar_pulse)
    add_custom_command(TARGET sample_data POST_BUILD
        COMMAND kvranim keys ${CMAKE_SOURCE_DIR}/data/Data/Anim/${anim}.txt ${KVR_GAMEDATA_DIR}/Data/Anim/${anim}.xml)
endforeach()
