// The ranking page of the account page: one page of the class ranking ("训练班排行榜") or the
// contest ranking ("大赛排行榜"), the user's own rank with its change or week and month ranks,
// the class chooser and the pager. A reply is taken only when it answers the latest request.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "comm/trading/AccountBlock.h"
#include "comm/trading/NetReplyHandler.h"
#include "comm/web/StockAccountInfo.h"
#include "market/trading/account/AccountFigures.h"
#include "market/trading/account/CPageDlg.h"
#include "market/trading/account/CRankCombobox.h"
#include "platform/win/image/CImage.h"
#include "ui/CFrameDlg.h"

class CMnClassRandDlg : public CFrameDlg {
 public:
  static constexpr UINT kTemplateId = 516;
  CMnClassRandDlg();
  ~CMnClassRandDlg() override;
  BOOL Create(CWnd* parent) { return CFrameDlg::Create(kTemplateId, parent); }
  BOOL OnInitDialog() override;
  void DrawContent(int left, int top, int right, int bottom) override;

  // 1 class ranking, 2 contest ranking; asks for the first page.
  void SetMode(int mode);
  void OnClassSelected(const std::string& value);
  void OnRankReply(std::uint64_t request, _tag_pag_NET_HEAD* head, char* body, int length);  // network thread

  // What the page holds (GUI thread).
  int Mode() const { return m_nMode; }
  const std::string& ChosenClass() const { return m_strClass; }
  const std::vector<RankRow>& FullRows() const { return m_full; }
  const std::vector<RankRow>& ShownRows() const { return m_shown; }
  int Page() const { return m_nPage; }
  int PageSize() const { return m_nPageSize; }
  int Total() const { return m_nTotal; }
  const ClassInfoReply& ClassInfo() const { return m_classInfo; }
  int OwnRank() const;
  bool LocalRanking() const { return m_strClass != "0" && m_nMode != 1; }
  CPageDlg m_pageDlg;
  CRankCombobox m_comboBox;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnMove(int x, int y) override;
  void OnShowWindow(BOOL show, UINT status) override;
  void OnDestroy() override;

 private:
  struct PostedReply {
    std::uint64_t request = 0;
    int command = 0;
    RankReply ranking;
    ClassInfoReply classInfo;
    std::vector<RankRow> list;
  };
  void QueryRanking(const std::vector<std::int32_t>& accounts);
  void TakeReply(const PostedReply& reply);
  // After a change of page or of page size: the server's page of the ranking, when it is not
  // ranked here.
  void RequestPageIfChanged();
  void UpdatePager();
  void OnPageChanged(int page);
  void FillChooser();
  std::string DisplayName(const RankRow& row) const;

  std::string m_strClass = "0";
  std::string m_strLabel = "选择排行榜 ：";
  int m_nMode = 1;
  int m_nPage = 0, m_nPageSize = 0, m_nLastPage = 0, m_nLastPageSize = 0, m_nTotal = 0;
  std::uint64_t m_nRequest = 0;  // the latest ranking request
  AccountBlock m_block;
  std::vector<RankRow> m_full, m_shown;
  ClassInfoReply m_classInfo;
  std::vector<StockAccountInfo> m_classAccounts;
  std::array<CImage, 4> m_rankPictures;    // ranks up to 3, 6, 9, 99
  std::array<CImage, 3> m_changePictures;  // up, down, unchanged
  ReplyGuard m_replyGuard{*this};          // last: disconnected first
};
