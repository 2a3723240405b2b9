// The regions that breakline classes bound: class 1 is the outer boundary of
// the area to triangulate, classes 2 to K are holes in it.
#pragma once

#include <cstdint>

#include "exchange/records.h"
#include "tin/state.h"

// 1 when (x, y) lies inside the polygons of class cls: a ray towards growing
// x crosses its records an odd number of times. Relies on the breakline
// records being sorted by descending maxY. A class without a box (outside 1
// to lineClassCount) contains nothing.
int32_t PointInClass(const TriangulationState& state, double x, double y, int32_t cls,
                     const Point3* points);

// 1 when (x, y) lies outside class 1 or inside any of the classes 2 to K.
int32_t IsExcludedPosition(const TriangulationState& state, double x, double y,
                           const Point3* points);

// 1 when point p is an end point of some breakline record.
int32_t IsBreaklineVertex(const TriangulationState& state, int32_t p);

// Marks the end points of the breakline records in breaklineVertex (one byte
// per point, already allocated and cleared), so that IsBreaklineVertex need
// not scan the records; they must not change afterwards.
void MarkBreaklineVertices(TriangulationState& state);

// Gives every point that is not a breakline vertex and lies outside class 1
// or inside a hole the closed angle sum. Nothing without breakline records.
void ExcludeOutsidePoints(TriangulationState& state, int32_t n, const Point3* points);

// Direction of the vector (dx, dy) in radians, in [0, 2 pi).
double DirectionAngle(double dy, double dx);

// At each vertex where two breakline records of one class meet, presets the
// angle sum with the angle of the sector outside the boundary (class 1) or
// inside the hole, so the front closes the vertex once the other side is full.
void PresetBreaklineAngles(TriangulationState& state, const Point3* points);
