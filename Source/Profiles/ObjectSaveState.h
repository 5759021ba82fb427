/*
 * Holds what is remembered about one scene object, where a value that was never set differs from a
 * stored zero. presentMask tells which fields are set, while the values sit in valueBits,
 * intValue, floatValue and position. The Set, Get and Reset methods keep mask and values in step,
 * so the fields should not be written directly.
 */
#pragma once
// The saved state of one named scene object: ten optional fields, each with a presence bit.
#include <cstdint>
#include <string>

#include "KVRCore/KVRMath.h"

// Presence bits of SObjectSaveState::presentMask (not in field order).
enum : uint32_t {
    SAVE_FLAG0 = 0x1,
    SAVE_FLAG1 = 0x2,
    // Position takes 0x4, so from flag 2 on a flag's mask bit no longer equals its bit in
    // valueBits.
    SAVE_POSITION = 0x4,
    SAVE_FLAG2 = 0x8,
    SAVE_INT = 0x10,
    SAVE_NIBBLE = 0x20,
    SAVE_FLOAT = 0x40,
    SAVE_FLAG3 = 0x80,
    SAVE_FLAG4 = 0x100,
    SAVE_FLAG5 = 0x200,
};

struct SObjectSaveState {
    std::wstring name;
    uint32_t presentMask = 0;
    // Flags k in bit k (0 to 5), the nibble in bits 28 to 31.
    uint32_t valueBits = 0;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    kvrmath::Vec3<float> position;

    // Flag k (0 to 5): its presence bit.
    static uint32_t FlagPresenceBit(int k);

    // k must be 0 to 5, as valueBits is shifted by k as given. A non-zero value is stored as 1, so
    // SetFlag(2, 7) reads back as 1.
    void SetFlag(int k, int value);
    bool GetFlag(int k, int32_t& value) const;
    void ResetFlag(int k);

    void SetFlag0(int value) { SetFlag(0, value); }
    void SetFlag1(int value) { SetFlag(1, value); }
    void SetFlag2(int value) { SetFlag(2, value); }
    void SetFlag3(int value) { SetFlag(3, value); }
    void SetFlag4(int value) { SetFlag(4, value); }
    void SetFlag5(int value) { SetFlag(5, value); }
    bool GetFlag0(int32_t& value) const { return GetFlag(0, value); }
    bool GetFlag1(int32_t& value) const { return GetFlag(1, value); }
    bool GetFlag2(int32_t& value) const { return GetFlag(2, value); }
    bool GetFlag3(int32_t& value) const { return GetFlag(3, value); }
    bool GetFlag4(int32_t& value) const { return GetFlag(4, value); }
    bool GetFlag5(int32_t& value) const { return GetFlag(5, value); }
    void ResetFlag0() { ResetFlag(0); }
    void ResetFlag1() { ResetFlag(1); }
    void ResetFlag2() { ResetFlag(2); }
    void ResetFlag3() { ResetFlag(3); }
    void ResetFlag4() { ResetFlag(4); }
    void ResetFlag5() { ResetFlag(5); }

    void SetNibble(int value);
    bool GetNibble(uint32_t& value) const;
    void ResetNibble();

    void SetInt(int32_t value);
    bool GetInt(int32_t& value) const;
    void ResetInt();

    void SetFloat(float value);
    bool GetFloat(float& value) const;
    void ResetFloat();

    void SetPosition(const kvrmath::Vec3<float>& value);
    bool GetPosition(kvrmath::Vec3<float>& value) const;
    void ResetPosition();

    // Compares name and raw values along with the mask, which works because a reset field returns
    // to its default value.
    bool operator==(const SObjectSaveState&) const = default;
};
