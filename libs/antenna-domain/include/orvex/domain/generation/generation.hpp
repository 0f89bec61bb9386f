#pragma once

#include "orvex/domain/generation/generated_geometry.hpp"

namespace orvex::domain {

struct AntennaDocument;

// ---------------------------------------------------------------------------
// Geometry generation: one document revision to its generated geometry.
// ---------------------------------------------------------------------------

// Validates the document, then emits every enabled component in document
// order. A radial system and the point it hangs from are one node, in the
// group of a junction at either of them, whichever comes first. Returns the
// whole geometry or the first error, never a part of it.
// A pure function of the document: runs may proceed on any thread at once.
Result<GeneratedGeometry> generate_geometry(const AntennaDocument& document);

}  // namespace orvex::domain
