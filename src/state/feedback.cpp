/*
 * The hooks are a global, so both start null and do nothing.
 */
#include "state/feedback.h"

FeedbackHooks feedback;
