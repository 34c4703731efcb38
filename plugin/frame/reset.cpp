/*
 * Calls each module's own reset in turn; ruleState and highestMap have no reset call here, so they
 * are set directly.
 */
#include "frame/reset.h"

#include "board/mapstate.h"
#include "board/pack.h"
#include "files/progress.h"
#include "host/keyfilter.h"
#include "host/settings.h"
#include "rules/play.h"
#include "screen/board_view.h"
#include "screen/cellcache.h"
#include "screen/menu.h"

void resetPlugin() {
    resetSettings();
    resetKeyFilter();
    resetBoards();
    ruleState = RuleState{};
    forgetCurrentPack();
    highestMap = 1;
    resetBoardView();
    resetCellCache();
    resetMainMenu();
}
