// The fixed text of a DXF release 12 drawing: prologue (header, layer table,
// start of the entity section), plain triangle faces on layer "triang", epilogue.
#pragma once

#include "exchange/output_file.h"

void WriteDxfPrologue(OutputFile& out);

// One 3DFACE with corners p1, p2, p3 and a fourth corner repeating p1.
void WriteTriangleFace(OutputFile& out, double x1, double y1, double z1, double x2, double y2,
                       double z2, double x3, double y3, double z3);

// "0", "ENDSEC", "0", "EOF"; the EOF has no line end.
void WriteDxfEpilogue(OutputFile& out);

// Writes "%lf" of value followed by CR LF into at most kMaxNumberText + 2 bytes.
char* WriteNumberLine(char* at, double value);
