#pragma once
namespace finance {
void registerFinanceScreens();  // every screen of finance/
void registerFinanceBrowses();  // the browses (FinanceBrowses.cpp)
}
