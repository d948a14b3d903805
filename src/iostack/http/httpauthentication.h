#pragma once

#include <string>
#include <string_view>

#include "iostack/ihttpnavigateparams.h"

namespace RkIOStack {

// Stores the scheme and the values of a WWW-Authenticate header. An unknown scheme changes nothing.
void TakeUpChallenge(std::wstring_view challenge, IHTTPNavigateParams& params);

// Answers the challenge that was taken up, if any, with an Authorization header.
void AddAuthorization(IHTTPNavigateParams& params);

}  // namespace RkIOStack
