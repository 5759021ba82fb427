#pragma once
// Operations whose classes are not built yet log this (an error) and answer failure.
void LogNotBuilt(const wchar_t* operation);
