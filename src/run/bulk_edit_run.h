#pragma once

#include <string>

#include "run/form_state.h"
#include "run/run_host.h"
#include "run/run_platform.h"
#include "run/run_recorder.h"
#include "run/seller_site_addresses.h"

namespace kobalist {

// The work of the start command: binds the workbook, takes the marketplace window, asks
// for the login, then brings each listing from the start row to the final row in line
// with its workbook row. Holds the calling thread until the run has ended; the window's
// events get through once per row. The first failure from the window acquisition on
// ends the run and is shown to the user naming the row, the step and the cause; nothing
// done before it is undone; the status label and the report name the row to restart from.
// Every run goes on record with the recorder; a record that cannot be written stops the
// run before its next row.
class BulkEditRun {
 public:
  BulkEditRun(RunHost& host, RunPlatform& platform, FormState& form, RunRecorder& recorder,
              std::u16string sellerSiteBase)
      : host_(host),
        platform_(platform),
        form_(form),
        recorder_(recorder),
        addresses_(std::move(sellerSiteBase)) {}

  void Run();

 private:
  void TellRecordFailure();

  RunHost& host_;
  RunPlatform& platform_;
  FormState& form_;
  RunRecorder& recorder_;
  SellerSiteAddresses addresses_;
};

}  // namespace kobalist
