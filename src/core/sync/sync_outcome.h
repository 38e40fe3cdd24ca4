#pragma once

// What a holder's sync of one family did, so a Sync button can tell the truth about it: nothing
// could be sent (offline or refused), another push of the family was already running, or a push
// ran and left `pending` rows of the family unsent.
struct SyncOutcome
{
    enum class Kind { notSent, alreadyRunning, sent };

    Kind kind = Kind::notSent;
    // Rows of the family still waiting after a push that ran (only meaningful for `sent`).
    int pending = 0;

    static SyncOutcome notSent() { return {Kind::notSent, 0}; }
    static SyncOutcome alreadyRunning() { return {Kind::alreadyRunning, 0}; }
    static SyncOutcome sent(int stillPending) { return {Kind::sent, stillPending}; }

    // Everything of the family reached the service.
    bool complete() const { return kind == Kind::sent && pending == 0; }
};
