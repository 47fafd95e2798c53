/*
 * Registers the buy page's dialog template and builds the page in buy mode.
 */
#include "market/trading/CStockBuyDlg.h"

#include "ui/KitTemplates.h"

static const bool kTemplate405 = RegisterKitTemplate(CStockBuyDlg::kTemplateId, RECT{0, 0, 400, 300}, WS_CHILD);

CStockBuyDlg::CStockBuyDlg() : CTradePageDlg(kTemplateId, CSubBuyDlg::kBuy) {}
