#pragma once
// The named codes of the game controller and the application: screens of the state machine, display-mode
// requests carried out between frames and their results, close requests.

// Screens of the state machine.
enum EScreen : int {
    SCREEN_MAIN_MENU = 0,
    SCREEN_OPTIONS = 2,
    SCREEN_CREDITS = 4,
    SCREEN_USER_LIST = 5,
    SCREEN_NAME_NEW = 6,
    SCREEN_NAME_PLAY = 7,
    SCREEN_GAME = 8,
    SCREEN_QUIT = 9,
    SCREEN_ESC_MENU = 10,
    SCREEN_MODE_REBUILDING = 11,
    SCREEN_WIDE_APPLYING = 12,
    SCREEN_DELETE_USER = 13,
    SCREEN_NAME_EXISTS = 14,
    SCREEN_MENU_PASSAGE = 16,
    SCREEN_WIDE_CHANGE = 21,
    SCREEN_MODE_CHANGE = 22,
    SCREEN_KEEP_MODE = 23,
    SCREEN_MODE_REVERT = 24,
    SCREEN_MODE_REVERTING = 25,
    SCREEN_NAME_FIRST = 28,
    SCREEN_TOO_MANY_USERS = 29,
    SCREEN_GAME_EXIT_TO_MENU = 95,
    SCREEN_GAME_RESUME = 96,
    SCREEN_FIRST_CHOICE = 99,
    SCREEN_LOADING = 100,
    SCREEN_GAME_GUIDE = 102,
};

// What the frame loop does to the display device between two frames (g_deviceRequest).
enum EDeviceRequest : int {
    DEVICE_REQUEST_NONE = 0,
    DEVICE_REQUEST_MODE = 1,   // rebuild with g_pendingDevParams
    DEVICE_REQUEST_WIDE = 2,   // change only the wide-screen setting
    DEVICE_REQUEST_REVERT = 3, // rebuild back to g_pendingDevParams (the mode kept before)
};

// How the last device request ended (g_deviceResult).
enum EDeviceResult : int {
    DEVICE_RESULT_OK = 0,
    DEVICE_RESULT_FAILED = 1,   // the new mode was refused; the old one must be restored
    DEVICE_RESULT_REVERTED = 2, // a revert (or restore) is done
};

// Why the program was asked to close (g_closeRequest).
enum ECloseRequest : int {
    CLOSE_REQUEST_NONE = 0,
    CLOSE_REQUEST_WINDOW = 1, // the window's close button: save and quit
    CLOSE_REQUEST_ASK = 2,    // open the exit dialog
};
