/*
 * Fills the list with the remarks of the record its follower delivers. Refill gathers settings,
 * language, the last query and, for a whole connection, its legs into one query, and
 * BuildRemarkRows turns that into rows. The data stored with each row is what styling and tooltips
 * are later worked out from.
 */
#include "remarks_list.h"

#include "windows/common/list_images.h"

namespace vemo {

CListRem::CListRem(wxWindow* parent, CConnDoc& doc, int pane_kind)
    : FollowerList(parent, doc, pane_kind, kDelayMs) {
  SetWrapEnabled(true);
}

void CListRem::SetupList() {
  SetImageList(SmallImageList());
  LoadColumns(1016);
}

void CListRem::DeleteAllRows() {
  DeleteAllItems();
  follower().Forget();
}

void CListRem::Refill(CSelTrainRec const& record) {
  SetRedraw(false);
  DeleteAllItems();
  MarkTexts texts = doc_.Marks();
  RemarksQuery query;
  query.record = record;
  query.heading = heading_;
  query.marks_mode =
      doc_.context().settings ? doc_.context().settings->marks_mode : AppSettings{}.marks_mode;
  query.language = doc_.context().language_letter;
  query.handle = doc_.handle();
  query.result_date = doc_.last_query().date;
  query.result_day_type = doc_.last_query().day_type_mode;
  std::vector<RemarkLeg> legs;
  int index = record.connection;
  // An index outside the current connections, or an empty entry, leaves the legs empty and the
  // connection reference at its default.
  if (record.whole_connection && index >= 0 && index < doc_.connection_count() &&
      doc_.connections()[index]) {
    CConn const& conn = *doc_.connections()[index];
    legs = RemarkLegsOf(conn);
    query.connection_ref = conn.KernelRef();
  }
  query.legs = legs;
  RemarkRows rows = BuildRemarkRows(doc_.kernel(), texts, query);
  // Without a remembered record, the next valid one fills the list again even if the selection is
  // the same.
  if (rows.forget) follower().Forget();
  // A wrapped text can take several rows, so the next one goes in at the current count, not at its
  // own index.
  for (RemarkRow const& row : rows.rows)
    InsertItemWrapped(GetItemCount(), row.text, row.image, row.data);
  SetRedraw(true);
  if (refill_notice_) refill_notice_();
}

bool CListRem::IsStyledRow(int row) { return GetItemData(row) & kRemStyled; }

std::string CListRem::GetCellTooltip(int row, int) {
  if (row < 0 || row >= GetItemCount()) return {};
  return RemarkTooltip(GetItemData(row));
}

void CListRem::OnKeyDown(wxKeyEvent& event) {
  int key = event.GetKeyCode();
  if (key != WXK_LEFT && key != WXK_RIGHT) return CListCtr2::OnKeyDown(event);
  CListCtr2* target = nullptr;
  switch (pane_kind_) {
    case kArrDepPane:
      target = key == WXK_LEFT ? source_list_ : other_;
      break;
    case kConnectionPane:
      target = source_list_;
      break;
    // Right goes to the other follower if there is one; otherwise both keys lead back to the
    // source list.
    case kTrainsPane:
      if (key == WXK_RIGHT && other_) {
        other_->FocusList();
        return;
      }
      target = source_list_;
      break;
  }
  if (!target) return CListCtr2::OnKeyDown(event);
  target->SetFocus();
}

}  // namespace vemo
