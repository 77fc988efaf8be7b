#pragma once

#include "page/component.h"
#include "page/streamformat.h"

// Stores a component tree the way the page designer does: a published, writable, stored
// property is written when its value differs from the declared default (ordinal kinds; always
// when there is none), when not 0 (floats), not empty (strings) or not nil (references and
// events); sub-objects through their own properties as dotted paths; collections as collection
// values; custom properties after the published ones; integers with the smallest tag.
namespace PageWriter {

ObjectRecord writeRoot(const TComponent &root);
// The properties of one object as the designer stores them, names prefixed with prefix.
QList<PropertyEntry> writeProperties(const TPersistent &object, const TComponent &root,
                                     const QByteArray &prefix = {});

} // namespace PageWriter
