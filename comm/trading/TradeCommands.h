// Command numbers of the trading protocol: 2000xx go to the [TRADE] server (channel A), 1000xx to
// the [RECORD] server (channel B); the heartbeat is the channels' own.
#pragma once

enum TradeCommand : int {
  CMD_HEARTBEAT = 102,

  CMD_TRADE_LOGIN = 200002,
  CMD_QUERY_TODAY_ORDERS = 200003,
  CMD_QUERY_TODAY_DEALS = 200004,
  CMD_QUERY_FUNDS = 200005,
  CMD_PLACE_ORDER = 200006,
  CMD_CANCEL_ORDER = 200007,
  CMD_QUERY_STOCK_NAMES = 200008,
  CMD_QUERY_QUOTES = 200009,
  CMD_QUERY_INDEX_KLINE = 200011,
  CMD_QUERY_TREND = 200014,
  CMD_QUERY_TREND_SIGNALS = 200022,

  CMD_CREATE_ACCOUNT = 100001,
  CMD_QUERY_PROFIT_CURVE = 100008,
  CMD_QUERY_FUND_FLOW = 100010,
  CMD_QUERY_HISTORY_DEALS = 100011,
  CMD_QUERY_ACCOUNT = 100012,
  CMD_JOIN_CONTEST = 100016,
  CMD_QUERY_CONTEST = 100017,
  CMD_QUERY_CONTEST_ACCOUNT = 100018,
  CMD_QUERY_RANKING = 100019,
  CMD_QUERY_CLASS_INFO = 100020,
};

// Order kinds of CMD_PLACE_ORDER (the same codes are the deal directions of the replies).
constexpr int kOrderBuy = 7;
constexpr int kOrderSell = 8;

// Offsets of the common reply prefix: i32 status, GBK message text, then the command's own part.
constexpr int kReplyStatus = 0;
constexpr int kReplyMessage = 8;
constexpr int kReplyMessageSize = 128;
constexpr int kReplyRecords = 136;
constexpr int kReplyOk = 1;
