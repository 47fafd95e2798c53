// The one document every module view is attached to; it holds no data of its own.
#pragma once

#include "platform/win/docview/document.h"

class CvqClientDoc : public CDocument {
 public:
  BOOL OnNewDocument() override { return CDocument::OnNewDocument(); }
};
