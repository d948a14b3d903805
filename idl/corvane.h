#pragma once

// Everything a host needs: the interfaces, records and identifiers of corvanescan.idl, the error codes and
// the option vocabulary.

#include <windows.h>

#include "corvaneerrors.h"
#include "corvaneoptions.h"
#include "corvanescan.h"

// The component categories that the class is registered as implementing.
inline constexpr GUID CATID_CorvaneScanner = {
    0x469a214f, 0x7927, 0x4572, {0x92, 0xb5, 0xc8, 0x2e, 0x09, 0x9c, 0x12, 0xcb}};
inline constexpr GUID CATID_CorvaneFeeder = {
    0xc6c4db14, 0xbbf5, 0x4236, {0x96, 0x2a, 0xa3, 0xcb, 0xd0, 0x72, 0x53, 0x8d}};
inline constexpr GUID CATID_CorvaneStiHandler = {
    0x0675afb8, 0x2cc3, 0x43ab, {0xb8, 0xc1, 0x82, 0x6a, 0xe5, 0xa0, 0x6c, 0xd8}};
