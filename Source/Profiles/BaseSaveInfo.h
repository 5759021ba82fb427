#pragma once
// The saved object states of one scene or region: records in the order they were added (the file order).
//
// Keyed operations take two names under which a caller knows one object; either may be null. A record
// matches a name when its name is equal to it exactly (case-sensitive); a null name matches nothing.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Profiles/ObjectSaveState.h"

namespace saveio {
class CSaveReader;
class CSaveWriter;
} // namespace saveio

class SBaseSaveInfo {
public:
    std::vector<SObjectSaveState> records;

    SBaseSaveInfo() = default;
    SBaseSaveInfo(const SBaseSaveInfo&) = default;
    SBaseSaveInfo(SBaseSaveInfo&&) = default;
    SBaseSaveInfo& operator=(const SBaseSaveInfo&) = default;
    SBaseSaveInfo& operator=(SBaseSaveInfo&&) = default;
    virtual ~SBaseSaveInfo() = default;

    // Index of the first record matching name or altName. With create, a missing record is appended under
    // name (altName when name is null or empty); false when neither gives a name.
    virtual bool FindOrCreate(const wchar_t* name, const wchar_t* altName, int& position, int create);
    virtual bool Contains(const wchar_t* name, const wchar_t* altName);
    // Overwrites the first record of the same name, true; appends a copy otherwise, false.
    virtual bool Put(const SObjectSaveState& record);
    virtual bool SetFlag0(const wchar_t* name, const wchar_t* altName, int value);
    virtual bool SetNibble(const wchar_t* name, const wchar_t* altName, int value);
    virtual bool SetFlag1(const wchar_t* name, const wchar_t* altName, int value);
    virtual bool SetFlag2(const wchar_t* name, const wchar_t* altName, int value);
    virtual bool SetFlag3(const wchar_t* name, const wchar_t* altName, int value);
    virtual bool SetFlag4(const wchar_t* name, const wchar_t* altName, int value);
    virtual bool SetFlag5(const wchar_t* name, const wchar_t* altName, int value);
    virtual bool SetInt(const wchar_t* name, const wchar_t* altName, int32_t value);
    virtual bool SetFloat(const wchar_t* name, const wchar_t* altName, float value);
    virtual bool SetPosition(const wchar_t* name, const wchar_t* altName, const kvrmath::Vec3<float>& value);
    // Copies the first record named record.name into record; false, untouched, when there is none.
    virtual bool GetRecord(SObjectSaveState& record);
    // Getters: true when a record matches; the value is written only when its field is present.
    virtual bool GetFlag0(const wchar_t* name, const wchar_t* altName, int32_t& value);
    virtual bool GetNibble(const wchar_t* name, const wchar_t* altName, uint32_t& value);
    virtual bool GetFlag1(const wchar_t* name, const wchar_t* altName, int32_t& value);
    virtual bool GetFlag2(const wchar_t* name, const wchar_t* altName, int32_t& value);
    virtual bool GetFlag3(const wchar_t* name, const wchar_t* altName, int32_t& value);
    virtual bool GetFlag4(const wchar_t* name, const wchar_t* altName, int32_t& value);
    virtual bool GetFlag5(const wchar_t* name, const wchar_t* altName, int32_t& value);
    virtual bool GetInt(const wchar_t* name, const wchar_t* altName, int32_t& value);
    virtual bool GetFloat(const wchar_t* name, const wchar_t* altName, float& value);
    virtual bool GetPosition(const wchar_t* name, const wchar_t* altName, kvrmath::Vec3<float>& value);
    virtual bool Remove(const wchar_t* name, const wchar_t* altName);
    // Resets: the field becomes absent; a record left with no field is removed.
    virtual void ResetFlag0(const wchar_t* name, const wchar_t* altName);
    virtual void ResetFlag1(const wchar_t* name, const wchar_t* altName);
    virtual void ResetFlag2(const wchar_t* name, const wchar_t* altName);
    virtual void ResetFlag3(const wchar_t* name, const wchar_t* altName);
    virtual void ResetFlag4(const wchar_t* name, const wchar_t* altName);
    virtual void ResetFlag5(const wchar_t* name, const wchar_t* altName);
    virtual void ResetNibble(const wchar_t* name, const wchar_t* altName);
    virtual void ResetPosition(const wchar_t* name, const wchar_t* altName);
    virtual void ResetInt(const wchar_t* name, const wchar_t* altName);
    virtual void ResetFloat(const wchar_t* name, const wchar_t* altName);
    // Binary block: int32 count, then 128-byte records.
    // Written with one call / parsed from the rest of the file read with one call.
    virtual bool Write(std::FILE* file) const;
    virtual bool Read(std::FILE* file);
    bool Write(saveio::CSaveWriter& out) const;
    bool Read(saveio::CSaveReader& in);

    bool operator==(const SBaseSaveInfo& other) const { return records == other.records; }

private:
    SObjectSaveState* Find(const wchar_t* name, const wchar_t* altName);
    template <class Op> bool SetField(const wchar_t* name, const wchar_t* altName, Op op);
    template <class Op> void ResetField(const wchar_t* name, const wchar_t* altName, Op op);
};
