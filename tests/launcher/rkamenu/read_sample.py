#!/usr/bin/env python3
# Reads the report sample and the sample customer book with an independent
# .xls reader and prints, one a line: the sample's sheet names joined by "|",
# its cover's B1, the sum of the group counts (C3:C8 of "グループ値"), and
# the number of customers in the customer book (rows below the titles).
#   read_sample.py SAMPLE CUSTOMERS
import sys

import xlrd

sample = xlrd.open_workbook(sys.argv[1])
customers = xlrd.open_workbook(sys.argv[2]).sheet_by_name("顧客情報")
groups = sample.sheet_by_name("グループ値")
print("|".join(sample.sheet_names()))
print(sample.sheet_by_name("表紙").cell_value(0, 1))
print(int(sum(groups.cell_value(row, 2) for row in range(2, 8))))
print(customers.nrows - 1)
