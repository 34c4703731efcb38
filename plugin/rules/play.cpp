/*
 * Runs the rules on the shared globals: each turn plays map with rccode, and an outcome that ends
 * it goes to doexit.
 */
#include "rules/play.h"

#include "board/pack.h"
#include "host/host.h"
#include "host/keyfilter.h"
#include "rules/start.h"
#include "rules/turn.h"

RuleState ruleState = {};

void Play() {
    Outcome outcome = playTurn(map, shadow, ruleState, rccode, currentPack());
    if (outcome != kRunning) doexit = outcome;
}

int startMap(int number) {
    return startMap(map, shadow, ruleState, currentPack(), number);
}
