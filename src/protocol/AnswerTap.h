#pragma once

#include <functional>
#include <string_view>

namespace zep {

// Lets one listener see every answer frame (without its ";") as the analysis takes it from the
// receive queue. The listener runs on the analysis thread and must not block. An empty
// function removes it; once setAnswerTap returns, the old listener is no longer called.
using AnswerTap = std::function<void(std::string_view frame)>;
void setAnswerTap(AnswerTap tap);

// Called by the analysis for each frame it takes.
void tapAnswer(const char* frame);

}  // namespace zep
