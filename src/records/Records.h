#pragma once

// Every shop record, for code that handles several of them.

#include "Business.h"
#include "Category.h"
#include "Claim.h"
#include "Customer.h"
#include "Expense.h"
#include "Invitation.h"
#include "LocalIds.h"
#include "Member.h"
#include "PermissionKeys.h"
#include "Product.h"
#include "PurchaseOrder.h"
#include "Requisition.h"
#include "Rfq.h"
#include "Sale.h"
#include "Shift.h"
#include "Supplier.h"
#include "User.h"
