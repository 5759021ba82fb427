#pragma once
// The plain baseline of the loading benchmarks: a TinyXML tree walked element by element.
#include <cstddef>

#include <tinyxml.h>

namespace benchxml {

// Counts every element and every non-empty attribute below an element.
inline size_t Walk(const TiXmlElement* e) {
    size_t n = 1;
    for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) n += a->ValueStr().size() > 0;
    for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) n += Walk(c);
    return n;
}

} // namespace benchxml
