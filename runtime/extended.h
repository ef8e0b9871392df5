#pragma once
// The 80-bit extended arithmetic of the run (sign, 15-bit exponent, 64-bit significand
// with an explicit integer bit; every result rounded to nearest, ties to even), and the
// one place where its back end is chosen. Code that computes in it uses runtime::Extended
// with the usual operators and the functions of the back end, never long double directly.
//
// Every back end gives: Extended, constructed from integers and doubles, with + - * / and
// the comparisons, each result rounded to nearest even; extended_fields and
// extended_from_fields (the sign, biased exponent and significand of ExtendedFields);
// round_to_uint64; extended_sqrt; store_double.
#include "runtime/extended_x87.h"
