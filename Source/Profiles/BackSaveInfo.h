/*
 * Declares a container that callers fill and query by object name while a scene runs, and that is
 * saved or loaded as one block. The two forms of an operation never fall back on each other: a
 * miss in a region is not looked up in the own list, nor the other way round. All state sits in
 * the two public members, so code can also reach the lists past the methods. Read replaces the
 * content of both, while Write leaves them unchanged.
 */
#pragma once
// The saved state of one scene: its own objects and one object list per close-up region.
//
// Every list operation exists twice: the own form works on the scene's own list, the region form (leading
// region name) on that region's group, which it creates when missing, so a query on an unknown region leaves
// an empty group behind. Region groups are ordered by UTF-16 code units, the order of the file, in a flat map:
// creating a group moves the others, so a reference to a group lives until the next group is created.
#include <cstdio>
#include "KVRCore/FlatMap.h"
#include <string>

#include "KVRCore/Text.h"
#include "Profiles/BaseSaveInfo.h"

// Methods that take `name` and `altName` accept a record that bears either one, and null for a
// name that is not known. The list operations are virtual and can be overridden;
// FindOrCreateRegion, Write, Read and the comparison are not.
class SBackSaveInfo {
public:
    // Utf16Less matters where wchar_t is 32 bits wide, since plain wstring order then differs from
    // UTF-16 order. U+FF5E comes before U+1F600 by code point but after it by UTF-16 units, as the
    // latter starts with 0xD83D.
    kvrcore::FlatMap<std::wstring, SBaseSaveInfo, kvrcore::Utf16Less> regions;
    // Objects that belong to the scene itself and to no region. They need no key and come first in
    // the saved block.
    SBaseSaveInfo own;

    // Has to be spelled out, because declaring the copy and move constructors takes away the
    // implicit default constructor.
    SBackSaveInfo() = default;
    SBackSaveInfo(const SBackSaveInfo&) = default;
    // The declared destructor alone would suppress the implicit moves, and moving a state would
    // then copy its lists. Defaulting both moves keeps them available.
    SBackSaveInfo(SBackSaveInfo&&) = default;
    SBackSaveInfo& operator=(const SBackSaveInfo&) = default;
    SBackSaveInfo& operator=(SBackSaveInfo&&) = default;
    // Virtual so that an object of a derived class can be deleted through a pointer to this one.
    virtual ~SBackSaveInfo() = default;

    // Not const although it only asks, because looking up the region may insert a group. The same
    // holds for the region getters below.
    virtual bool RegionContains(const wchar_t* region, const wchar_t* name, const wchar_t* altName);
    virtual bool Contains(const wchar_t* name, const wchar_t* altName);
    // The result tells replaced (true) from appended (false); the record is stored in both cases.
    virtual bool RegionPut(const wchar_t* region, const SObjectSaveState& record);
    virtual bool Put(const SObjectSaveState& record);
    // The setters add a missing record before they set the field. They return false only when
    // nothing matches and neither name can serve for a new record.
    virtual bool RegionSetFlag0(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                int value);
    virtual bool SetFlag0(const wchar_t* name, const wchar_t* altName, int value);
    virtual bool RegionSetNibble(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                 int value);
    virtual bool SetNibble(const wchar_t* name, const wchar_t* altName, int value);
    virtual bool RegionSetFlag1(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                int value);
    virtual bool SetFlag1(const wchar_t* name, const wchar_t* altName, int value);
    virtual bool RegionSetFlag2(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                int value);
    virtual bool SetFlag2(const wchar_t* name, const wchar_t* altName, int value);
    virtual bool RegionSetFlag3(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                int value);
    virtual bool SetFlag3(const wchar_t* name, const wchar_t* altName, int value);
    virtual bool RegionSetFlag4(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                int value);
    virtual bool SetFlag4(const wchar_t* name, const wchar_t* altName, int value);
    virtual bool RegionSetFlag5(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                int value);
    virtual bool SetFlag5(const wchar_t* name, const wchar_t* altName, int value);
    virtual bool RegionSetInt(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                              int32_t value);
    virtual bool SetInt(const wchar_t* name, const wchar_t* altName, int32_t value);
    virtual bool RegionSetFloat(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                float value);
    virtual bool SetFloat(const wchar_t* name, const wchar_t* altName, float value);
    virtual bool RegionSetPosition(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                   const kvrmath::Vec3<float>& value);
    virtual bool SetPosition(const wchar_t* name, const wchar_t* altName, const kvrmath::Vec3<float>& value);
    // `record` is both input and output: its name selects the record, and a hit fills in the rest.
    virtual bool RegionGetRecord(const wchar_t* region, SObjectSaveState& record);
    virtual bool GetRecord(SObjectSaveState& record);
    // The getters write `value` only when the record exists, and return whether it does.
    virtual bool RegionGetFlag0(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                int32_t& value);
    virtual bool GetFlag0(const wchar_t* name, const wchar_t* altName, int32_t& value);
    // The caller's variable must be a uint32_t here, not the int32_t of the flag getters, since a
    // non-const reference doesn't bind to another type.
    virtual bool RegionGetNibble(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                 uint32_t& value);
    virtual bool GetNibble(const wchar_t* name, const wchar_t* altName, uint32_t& value);
    virtual bool RegionGetFlag1(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                int32_t& value);
    virtual bool GetFlag1(const wchar_t* name, const wchar_t* altName, int32_t& value);
    virtual bool RegionGetFlag2(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                int32_t& value);
    virtual bool GetFlag2(const wchar_t* name, const wchar_t* altName, int32_t& value);
    virtual bool RegionGetFlag3(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                int32_t& value);
    virtual bool GetFlag3(const wchar_t* name, const wchar_t* altName, int32_t& value);
    virtual bool RegionGetFlag4(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                int32_t& value);
    virtual bool GetFlag4(const wchar_t* name, const wchar_t* altName, int32_t& value);
    virtual bool RegionGetFlag5(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                int32_t& value);
    virtual bool GetFlag5(const wchar_t* name, const wchar_t* altName, int32_t& value);
    virtual bool RegionGetInt(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                              int32_t& value);
    virtual bool GetInt(const wchar_t* name, const wchar_t* altName, int32_t& value);
    virtual bool RegionGetFloat(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                float& value);
    virtual bool GetFloat(const wchar_t* name, const wchar_t* altName, float& value);
    virtual bool RegionGetPosition(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                   kvrmath::Vec3<float>& value);
    virtual bool GetPosition(const wchar_t* name, const wchar_t* altName, kvrmath::Vec3<float>& value);
    // Returns whether a record was removed; at most one goes per call, even if several bear one of
    // the names.
    virtual bool RegionRemove(const wchar_t* region, const wchar_t* name, const wchar_t* altName);
    virtual bool Remove(const wchar_t* name, const wchar_t* altName);
    // The resets may erase the record along with its last field, so a position or pointer into the
    // list must not be kept across them.
    virtual void RegionResetFlag0(const wchar_t* region, const wchar_t* name, const wchar_t* altName);
    virtual void ResetFlag0(const wchar_t* name, const wchar_t* altName);
    virtual void RegionResetFlag1(const wchar_t* region, const wchar_t* name, const wchar_t* altName);
    virtual void ResetFlag1(const wchar_t* name, const wchar_t* altName);
    virtual void RegionResetFlag2(const wchar_t* region, const wchar_t* name, const wchar_t* altName);
    virtual void ResetFlag2(const wchar_t* name, const wchar_t* altName);
    virtual void RegionResetFlag3(const wchar_t* region, const wchar_t* name, const wchar_t* altName);
    virtual void ResetFlag3(const wchar_t* name, const wchar_t* altName);
    virtual void RegionResetFlag4(const wchar_t* region, const wchar_t* name, const wchar_t* altName);
    virtual void ResetFlag4(const wchar_t* name, const wchar_t* altName);
    virtual void RegionResetFlag5(const wchar_t* region, const wchar_t* name, const wchar_t* altName);
    virtual void ResetFlag5(const wchar_t* name, const wchar_t* altName);
    virtual void RegionResetNibble(const wchar_t* region, const wchar_t* name, const wchar_t* altName);
    virtual void ResetNibble(const wchar_t* name, const wchar_t* altName);
    virtual void RegionResetPosition(const wchar_t* region, const wchar_t* name, const wchar_t* altName);
    virtual void ResetPosition(const wchar_t* name, const wchar_t* altName);
    virtual void RegionResetInt(const wchar_t* region, const wchar_t* name, const wchar_t* altName);
    virtual void ResetInt(const wchar_t* name, const wchar_t* altName);
    virtual void RegionResetFloat(const wchar_t* region, const wchar_t* name, const wchar_t* altName);
    virtual void ResetFloat(const wchar_t* name, const wchar_t* altName);

    // The region's group, inserted empty when missing. A null name is the empty name.
    SBaseSaveInfo& FindOrCreateRegion(const wchar_t* region);
    // Own list block, int32 region count, then per region a 30-unit name field and its list block.
    // Written with one call / parsed from the rest of the file read with one call.
    bool Write(std::FILE* file) const;
    bool Read(std::FILE* file);
    // The stream forms define the layout and handle just this state's bytes, so the block can
    // stand next to others in a larger stream.
    bool Write(saveio::CSaveWriter& out) const;
    bool Read(saveio::CSaveReader& in);

    // Empty groups count as well: after a query on an unknown region a state no longer equals the
    // copy taken before it.
    bool operator==(const SBackSaveInfo& other) const { return own == other.own && regions == other.regions; }
};
