/*
 * Stores and fetches the optional values of one object's saved state. A setter marks its field in
 * presentMask and stores the value, a getter checks that mark first and leaves its output
 * untouched when it is missing, and a reset clears both mark and value. The flags and the nibble
 * share the word valueBits.
 */
#include "Profiles/ObjectSaveState.h"

namespace {
constexpr uint32_t kNibbleMask = 0xF0000000u;
}

// A table is needed because mask bits and value bits differ: flag 2 is marked by 0x8 but stored as
// 0x4. Other k give 0, so GetFlag returns false for them.
uint32_t SObjectSaveState::FlagPresenceBit(int k) {
    static const uint32_t bits[6] = {SAVE_FLAG0, SAVE_FLAG1, SAVE_FLAG2, SAVE_FLAG3, SAVE_FLAG4, SAVE_FLAG5};
    return (k >= 0 && k < 6) ? bits[k] : 0;
}

void SObjectSaveState::SetFlag(int k, int value) {
    presentMask |= FlagPresenceBit(k);
    if (value)
        valueBits |= 1u << k;
    else
        valueBits &= ~(1u << k);
}

bool SObjectSaveState::GetFlag(int k, int32_t& value) const {
    if (!(presentMask & FlagPresenceBit(k))) return false;
    value = (valueBits >> k) & 1u;
    return true;
}

void SObjectSaveState::ResetFlag(int k) {
    presentMask &= ~FlagPresenceBit(k);
    valueBits &= ~(1u << k);
}

// Only the low four bits of value survive the shift: 0x15 is kept as 5 and -1 as 15. The flag bits
// stay.
void SObjectSaveState::SetNibble(int value) {
    presentMask |= SAVE_NIBBLE;
    valueBits = (valueBits & ~kNibbleMask) | (static_cast<uint32_t>(value) << 28);
}

bool SObjectSaveState::GetNibble(uint32_t& value) const {
    if (!(presentMask & SAVE_NIBBLE)) return false;
    value = valueBits >> 28;
    return true;
}

void SObjectSaveState::ResetNibble() {
    presentMask &= ~SAVE_NIBBLE;
    valueBits &= ~kNibbleMask;
}

void SObjectSaveState::SetInt(int32_t value) {
    presentMask |= SAVE_INT;
    intValue = value;
}

bool SObjectSaveState::GetInt(int32_t& value) const {
    if (!(presentMask & SAVE_INT)) return false;
    value = intValue;
    return true;
}

void SObjectSaveState::ResetInt() {
    presentMask &= ~SAVE_INT;
    intValue = 0;
}

void SObjectSaveState::SetFloat(float value) {
    presentMask |= SAVE_FLOAT;
    floatValue = value;
}

bool SObjectSaveState::GetFloat(float& value) const {
    if (!(presentMask & SAVE_FLOAT)) return false;
    value = floatValue;
    return true;
}

void SObjectSaveState::ResetFloat() {
    presentMask &= ~SAVE_FLOAT;
    floatValue = 0.0f;
}

void SObjectSaveState::SetPosition(const kvrmath::Vec3<float>& value) {
    presentMask |= SAVE_POSITION;
    position = value;
}

bool SObjectSaveState::GetPosition(kvrmath::Vec3<float>& value) const {
    if (!(presentMask & SAVE_POSITION)) return false;
    value = position;
    return true;
}

void SObjectSaveState::ResetPosition() {
    presentMask &= ~SAVE_POSITION;
    position = kvrmath::Vec3<float>();
}
